#pragma once

// Qt's own texts (standard buttons, the context menus of text fields) in
// Chinese, like every text of the window.
namespace QtTranslations {

// Loads Qt's Chinese translation from Qt's translations folder into the
// application. False when the file is missing: Qt's texts stay English.
bool install();

} // namespace QtTranslations
