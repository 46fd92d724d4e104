#pragma once

#include <utility>

#include <QString>
#include <QUuid>

// One message at the top of the window. Every banner is a new one: two with
// the same kind and text still differ by their id, so an older timer never
// removes a newer banner.
struct Banner
{
    enum class Kind
    {
        ok,
        error,
        info,
    };

    Banner(Kind bannerKind, QString bannerText)
        : id(QUuid::createUuid())
        , kind(bannerKind)
        , text(std::move(bannerText))
    {}

    QUuid id;
    Kind kind = Kind::info;
    QString text;

    friend bool operator==(const Banner &, const Banner &) = default;
};
