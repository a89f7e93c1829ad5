#pragma once

#include <QString>

// Where the phone book lives. A "Telekniga.txt" in the folder the program
// starts in is read, and saved back, as it always was. Without one (a start
// from the desktop, in the user's home) the book lives in the user's data
// folder, which the first save creates.
QString PhoneBookPath();

// Makes the folder of `path` when it is missing; false when it cannot be made.
bool MakePhoneBookFolder(const QString& path);
