#include "main/AppHooks.h"

#include "account/model/AppModel.h"
#include "account/stores/WebDataFolder.h"
#include "main/WebConsoleLoader.h"
#include "ui/window/WebConsoleInterface.h"
#include "ui/window/WebPageFactory.h"
#include "ui/window/WebPageFallback.h"

namespace AppHooks {

void install()
{
    WebPageFactory::setMaker([](WebPage page, AppModel &model, QWidget *parent) -> QWidget * {
        if (WebConsoleInterface *console = WebConsoleLoader::webConsole())
            return console->makeWebPageView(page, model, parent);
        return new WebPageFallback(page, WebConsoleLoader::unavailableReason(), parent);
    });
}

void wire(AppModel &model)
{
    model.setWebLoginClearer([] {
        // Before any web page the stored data is only files: they go without
        // loading the web engine.
        if (WebConsoleLoader::loaded())
            WebConsoleLoader::webConsole()->clearWebLogin();
        else
            removeWebData();
    });
}

} // namespace AppHooks
