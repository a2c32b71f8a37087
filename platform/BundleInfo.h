#pragma once

#include <QString>

// What the program says about itself in its About and Help sections. The build fixes it.
struct BundleInfo
{
    // The version people read ("0.1.0"); empty when the build gave none.
    QString version;
    // The build number; empty when the build gave none.
    QString build;
    // The address "Contact Support" writes to; empty when the build names none.
    QString supportAddress;

    // This program's, compiled in.
    static BundleInfo main();
};
