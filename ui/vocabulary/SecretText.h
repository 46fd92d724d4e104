#pragma once

#include <QString>

// What assistive tools hear of a password field. Qt's line edit in password
// mode announces each typed character, and on clearing the whole text, in
// its text-change notices; the guard stands in front of whatever takes
// those notices (the platform's bridge, or a handler installed before it)
// and passes them on with a bullet for each character instead.
namespace SecretText {

// Puts the guard in front of the handler installed now; again after
// another handler took its place. Called by every password field.
void guard();
// A bullet for each of `count` characters.
QString bullets(qsizetype count);

} // namespace SecretText
