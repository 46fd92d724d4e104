#pragma once

#include <concepts>
#include <functional>
#include <utility>

#include "ui/vocabulary/ButtonLook.h"
#include "ui/vocabulary/PrimaryButton.h"

// Any button style behind one type, so one button can switch between two
// styles at run time (the key card's apply button).
class AnyButtonStyle final
{
public:
    using Make = std::function<ButtonLook(const ButtonConfiguration &)>;

    AnyButtonStyle()
        : AnyButtonStyle(PrimaryButton())
    {}
    template <typename Style>
    requires requires(const Style &style, const ButtonConfiguration &configuration)
    {
        {
            style.look(configuration)
            } -> std::same_as<ButtonLook>;
    }
    AnyButtonStyle(Style style) // NOLINT(google-explicit-constructor): a style converts as is
        : m_make([style = std::move(style)](const ButtonConfiguration &configuration) {
            return style.look(configuration);
        })
    {}

    const Make &make() const { return m_make; }
    ButtonLook look(const ButtonConfiguration &configuration) const
    {
        return m_make(configuration);
    }

private:
    Make m_make;
};
