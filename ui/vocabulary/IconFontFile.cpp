/*
 * Builds a fresh fontconfig configuration with rules that reject the icon font's WOFF and WOFF2
 * files. It becomes current only if the rules parse and the font set builds; otherwise the old
 * configuration stays.
 */
#include "ui/vocabulary/IconFontFile.h"

#include <fontconfig/fontconfig.h>

namespace IconFontFile {

void preferTrueType()
{
    FcConfig *config = FcInitLoadConfig();
    if (!config)
        return;
    static const char rules[] = "<fontconfig><selectfont><rejectfont>"
                                "<glob>*/material-design-icons-iconfont/*.woff</glob>"
                                "<glob>*/material-design-icons-iconfont/*.woff2</glob>"
                                "</rejectfont></selectfont></fontconfig>";
    if (FcConfigParseAndLoadFromMemory(config, reinterpret_cast<const FcChar8 *>(rules), FcTrue) &&
        FcConfigBuildFonts(config))
        FcConfigSetCurrent(config);
    FcConfigDestroy(config);
}

} // namespace IconFontFile
