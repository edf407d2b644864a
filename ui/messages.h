// The library's messages in Russian, as the window says them.
#pragma once

#include <QString>

#include "codes/message.h"

// What message says, from a small letter; a message it wraps is worded
// where it stands.
QString Words(const lcd::Message& message);

// Words as a sentence of their own: from a capital letter, unless they begin
// with a name.
QString Sentence(QString words);
