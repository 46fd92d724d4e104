#include "main/AppHooks.h"

#include "account/AppModel.h"
#include "ui/WebPageFactory.h"
#include "webconsole/WebDataStore.h"
#include "webconsole/WebPageView.h"

namespace AppHooks {

void install()
{
    WebPageFactory::setMaker(&makeWebPageView);
}

void wire(AppModel &model)
{
    model.setWebLoginClearer(&clearWebLogin);
}

} // namespace AppHooks
