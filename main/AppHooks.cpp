#include "main/AppHooks.h"

#include "account/AppModel.h"

namespace AppHooks {

void install() {}

void wire(AppModel &model)
{
    Q_UNUSED(model);
}

} // namespace AppHooks
