/*
 * Decides from names alone whether a process runs in a unit started for a given application.
 * unitOfCgroup() picks the unit name out of the cgroup text, and belongsTo() strips prefix, suffix
 * and random part from such a name before comparing the rest with the id. The views returned point
 * into the caller's text, which must outlive them.
 */
#include "platform/linux/XdgAppUnit.h"

namespace {

constexpr std::string_view appPrefix = "app-";
constexpr std::string_view scopeSuffix = ".scope";
constexpr std::string_view serviceSuffix = ".service";

int hexValue(char c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

// Compares without building the unescaped text.
bool unescapedEquals(std::string_view escaped, std::string_view text)
{
    std::size_t at = 0;
    for (std::size_t i = 0; i < escaped.size(); ++i) {
        char c = escaped[i];
        // An incomplete or non-hexadecimal escape is compared literally. With a valid one,
        // "a\x2db" equals "a-b": 2 * 16 + 13 is 45, the code of '-'.
        if (c == '\\' && i + 3 < escaped.size() && escaped[i + 1] == 'x') {
            const int high = hexValue(escaped[i + 2]);
            const int low = hexValue(escaped[i + 3]);
            if (high >= 0 && low >= 0) {
                c = static_cast<char>(high * 16 + low);
                // Skips three characters; the loop's own increment passes the fourth.
                i += 3;
            }
        }
        if (at == text.size() || text[at] != c) {
            return false;
        }
        ++at;
    }
    return at == text.size();
}

std::string_view cgroupPath(std::string_view text)
{
    std::string_view systemdPath;
    while (!text.empty()) {
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        // Lines read "hierarchy-id:controllers:path"; the unified hierarchy is "0::".
        const std::size_t first = line.find(':');
        // Just the first two colons separate fields, so a path may contain more of them.
        const std::size_t second = first == std::string_view::npos ? first : line.find(':', first + 1);
        if (second == std::string_view::npos) {
            continue;
        }
        const std::string_view path = line.substr(second + 1);
        const std::string_view controllers = line.substr(first + 1, second - first - 1);
        // The unified line wins wherever it stands; the systemd line is merely remembered until
        // the text ends.
        if (line.substr(0, first) == "0" && controllers.empty()) {
            return path;
        }
        if (controllers == "name=systemd") {
            systemdPath = path;
        }
    }
    return systemdPath;
}

} // namespace

bool XdgAppUnit::belongsTo(std::string_view unitName, std::string_view applicationId)
{
    if (applicationId.empty() || !unitName.starts_with(appPrefix)) {
        return false;
    }
    std::string_view body = unitName.substr(appPrefix.size());
    if (body.ends_with(scopeSuffix)) {
        body.remove_suffix(scopeSuffix.size());
        // A scope must end in a non-empty random part: "app-gnome-org.foo-123.scope" leaves
        // "gnome-org.foo", and a body without a dash is refused.
        const std::size_t dash = body.rfind('-');
        if (dash == std::string_view::npos || dash + 1 == body.size()) {
            return false;
        }
        body = body.substr(0, dash);
    } else if (body.ends_with(serviceSuffix)) {
        body.remove_suffix(serviceSuffix.size());
        const std::size_t at = body.find('@');
        // Without an '@', at is npos and at + 1 wraps to 0, so this also refuses an empty body.
        // For other bodies the substr below then keeps the whole text.
        if (at + 1 == body.size()) {
            return false; // a template, never a running unit
        }
        body = body.substr(0, at);
    } else {
        return false;
    }
    if (unescapedEquals(body, applicationId)) {
        return true;
    }
    // One launcher word may come first. When a launcher leaves the id's own '-' unescaped, the
    // name cannot tell a launcher word from the id's first part, so both readings count.
    const std::size_t dash = body.find('-');
    // For "gnome-org.foo" the dash is at 5 and "org.foo" is compared. A dash at 0 would mean an
    // empty launcher word and does not count.
    return dash != std::string_view::npos && dash > 0 && unescapedEquals(body.substr(dash + 1), applicationId);
}

std::string_view XdgAppUnit::unitOfCgroup(std::string_view cgroupText)
{
    std::string_view path = cgroupPath(cgroupText);
    // Walks from the last component upwards, so a process in "/app.slice/app-org.foo-12.scope/sub"
    // still yields "app-org.foo-12.scope".
    while (!path.empty()) {
        const std::size_t slash = path.rfind('/');
        const std::string_view component = slash == std::string_view::npos ? path : path.substr(slash + 1);
        if (component.ends_with(scopeSuffix) || component.ends_with(serviceSuffix)) {
            return component;
        }
        if (slash == std::string_view::npos) {
            break;
        }
        path = path.substr(0, slash);
    }
    return {};
}
