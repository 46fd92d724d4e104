#pragma once

class AppModel;

// Where the shell plugs the web console into the window and the model: the
// window's views and the model never link the web engine themselves.
namespace AppHooks {

// Registers the web page view the root window shows for a service page.
void install();
// Points the model's logout at clearing the web pages' login.
void wire(AppModel &model);

} // namespace AppHooks
