/*
 * Builds test pages that move a web view: standInRoadPage() answers only GET, serves the console
 * page without looking at the query, and for the four road paths reads the "to" address and lets
 * roadTo() wrap it in a 302, a meta refresh, a link with a form, or an iframe. Each page is one
 * UTF-8 HTML document from document(), sent with status 200 by page(); everything else returns
 * nullopt so the caller can try other routes.
 */
#include "tests/support/standin/StandInRoadPages.h"

#include <QUrl>
#include <QUrlQuery>

namespace {

QString document(const QString &title, const QString &head, const QString &body)
{
    return QStringLiteral("<!doctype html><html><head><meta charset=\"utf-8\"><title>") + title +
           QStringLiteral("</title>") + head + QStringLiteral("</head><body>") + body +
           QStringLiteral("</body></html>");
}

StandInService::Reply page(const QString &html)
{
    return StandInService::Reply::raw(200, html.toUtf8());
}

StandInService::Reply roadTo(const QString &path, const QUrl &to)
{
    // The address goes out fully encoded: as is in the Location header, and HTML-escaped inside
    // attributes, so a quote in it cannot end the attribute and "&" becomes "&amp;".
    const QString target = to.toString(QUrl::FullyEncoded);
    const QString attribute = target.toHtmlEscaped();
    if (path == QStringLiteral("/web/redirect")) {
        StandInService::Reply reply = StandInService::Reply::raw(302, QByteArray());
        reply.headers.append(qMakePair(QByteArray("Location"), target.toUtf8()));
        return reply;
    }
    if (path == QStringLiteral("/web/refresh"))
        return page(document(QStringLiteral("跳转"),
                             QStringLiteral("<meta http-equiv=\"refresh\" content=\"0;url=") +
                                 attribute + QStringLiteral("\">"),
                             QString()));
    if (path == QStringLiteral("/web/roads"))
        return page(
            document(QStringLiteral("出口"), QString(),
                     QStringLiteral("<a id=\"link\" style=\"display:block;height:36px\" href=\"") +
                         attribute +
                         QStringLiteral("\">外站</a><form id=\"blankForm\" method=\"get\" "
                                        "target=\"_blank\" action=\"") +
                         attribute + QStringLiteral("\"></form>")));
    // "/web/frame"
    return page(document(QStringLiteral("框架"), QString(),
                         QStringLiteral("<iframe id=\"frame\" onload=\"window.frameLoaded=true\" "
                                        "src=\"") +
                             attribute + QStringLiteral("\"></iframe>")));
}

} // namespace

std::optional<StandInService::Reply> standInRoadPage(const StandInService::Request &request)
{
    if (request.method != "GET")
        return std::nullopt;
    // The query is cut off before matching, so "/web/frame?to=..." matches "/web/frame".
    const QString path = request.path.section(u'?', 0, 0);
    if (path == QStringLiteral("/web/console"))
        return page(document(QStringLiteral("控制台"), QString(),
                             QStringLiteral("<script>console.log('page console: log line');"
                                            "console.warn('page console: warning line');"
                                            "console.error('page console: error line');"
                                            "window.consoleWritten=true;</script>")));
    static const QStringList roads{QStringLiteral("/web/redirect"), QStringLiteral("/web/refresh"),
                                   QStringLiteral("/web/roads"), QStringLiteral("/web/frame")};
    // Unknown paths return nullopt before the query is read, so only the road paths can give the
    // 400 below.
    if (!roads.contains(path))
        return std::nullopt;
    // Everything after the first '?' is the query; percent-encoded characters in the "to" value
    // are decoded before it is parsed as a URL.
    const QUrl to(QUrlQuery(request.path.section(u'?', 1))
                      .queryItemValue(QStringLiteral("to"), QUrl::FullyDecoded));
    // A missing "to" gives an empty QUrl, so it is refused with 400 instead of a page that goes
    // nowhere.
    if (!to.isValid() || to.isEmpty())
        return StandInService::Reply::raw(400, "no address to go to", "text/plain");
    return roadTo(path, to);
}
