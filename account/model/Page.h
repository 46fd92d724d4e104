#pragma once

#include <QHashFunctions>

#include "account/model/WebPage.h"
#include "engine/catalogue/Tool.h"

// What the window's main area shows: a tool's page, a service web page or the
// keys page. Navigation is plain assignment of a Page to the model.
class Page
{
public:
    enum class Kind
    {
        tool,
        web,
        keys,
    };

    static constexpr Page ofTool(Tool tool) { return Page(Kind::tool, tool, WebPage::purchase); }
    static constexpr Page ofWeb(WebPage web) { return Page(Kind::web, Tool::claudeCode, web); }
    static constexpr Page keys() { return Page(Kind::keys, Tool::claudeCode, WebPage::purchase); }

    constexpr Kind kind() const { return m_kind; }
    // The payload; meaningful only for the matching kind.
    constexpr Tool tool() const { return m_tool; }
    constexpr WebPage web() const { return m_web; }

    constexpr bool isTool(Tool tool) const { return m_kind == Kind::tool && m_tool == tool; }
    constexpr bool isWeb(WebPage web) const { return m_kind == Kind::web && m_web == web; }

    friend constexpr bool operator==(const Page &a, const Page &b)
    {
        if (a.m_kind != b.m_kind)
            return false;
        switch (a.m_kind) {
        case Kind::tool:
            return a.m_tool == b.m_tool;
        case Kind::web:
            return a.m_web == b.m_web;
        case Kind::keys:
            return true;
        }
        return true;
    }

private:
    constexpr Page(Kind kind, Tool tool, WebPage web)
        : m_kind(kind)
        , m_tool(tool)
        , m_web(web)
    {}

    Kind m_kind;
    Tool m_tool;
    WebPage m_web;
};

inline size_t qHash(const Page &page, size_t seed = 0) noexcept
{
    switch (page.kind()) {
    case Page::Kind::tool:
        return qHashMulti(seed, 0, page.tool());
    case Page::Kind::web:
        return qHashMulti(seed, 1, page.web());
    case Page::Kind::keys:
        return qHashMulti(seed, 2);
    }
    return seed;
}
