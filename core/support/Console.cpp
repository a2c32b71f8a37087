/*
 * Appends the break to the UTF-8 bytes so that one fwrite carries the whole line.
 */
#include "core/support/Console.h"

#include <cstdio>

namespace Console {

void printLine(const QString& line)
{
    QByteArray bytes = line.toUtf8();
    bytes.append('\n');
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stdout);
    std::fflush(stdout);
}

} // namespace Console
