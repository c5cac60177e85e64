#pragma once

#include <QProcessEnvironment>
#include <QString>

// Permissions bind nobody but an unprivileged user, and the suite runs as
// root in CI. A test that checks them prepares its files as root, then
// runs its own checks again in a child process of this same test program
// as the user nobody, with the folders it needs named in the environment.

bool runsAsRoot();

// Runs the current test function (and data row) of this program again as
// nobody, in a home folder of its own; true when it passed there. Its
// output goes to this test's log.
bool passesAsNobody(const QProcessEnvironment &extra = {});

// A folder or file given to nobody.
bool giveToNobody(const QString &path);
