#pragma once

class QNetworkAccessManager;

// The thread's one network manager: the system's proxy settings for every
// request, and redirects followed only within the origin unless a request
// sets its own policy. A manager may only be used on the thread that made it, so each
// thread has its own; the application thread's is owned by the application.
QNetworkAccessManager &sharedNetwork();
