#pragma once

#include <QString>

// The group that owns a device file, by name (its number when the system
// has no name for it); empty when the file cannot be examined.
QString DeviceGroup(const QString& path);

// What a user refused a serial device needs to know on Linux: the group the
// device belongs to and the command that puts the user in it.
QString PortPermissionHint(const QString& path, const QString& group);
