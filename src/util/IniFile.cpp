#include "util/IniFile.h"
#include "util/misc.h"

#include <atomic>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "util/IniParser.h"

namespace {

// Feeds text to a parser and stores every completed entry, unescaped, into the sections.
class IniReader {
public:
    explicit IniReader(IniFile::SectionMap& sections) : sections(sections) {}

    void feed(const char* data, size_t size) {
        for (size_t i = 0; i < size; ++i)
            if (parser.doStep(data[i])) store();
    }

    // A last entry without a line end is complete too.
    void finish() {
        if (parser.doStep('\n')) store();
    }

private:
    void store() {
        // Entries of one section usually follow each other: look the section up once.
        if (!current || parser.section != currentRawName) {
            currentRawName = parser.section;
            current = &sections[unescapeIniStrings(parser.section)];
        }
        (*current)[unescapeIniStrings(parser.key)] = unescapeIniStrings(parser.value);
    }

    IniFile::SectionMap& sections;
    IniParser parser;
    std::string currentRawName;
    IniFile::Section* current = nullptr;
};

// A symbolic link stays a link: its target is what gets replaced, followed
// link by link, so a link whose target does not exist yet gets that file
// created rather than being replaced itself. Relative targets count from the
// link's folder. Empty for a loop of links, which cannot be written through.
std::string resolveLink(const std::string& path) {
    std::string current = path;
    for (int hop = 0; hop < 40; ++hop) {  // the kernel's own limit of links in a row
        struct stat st;
        if (::lstat(current.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return current;
        std::string target(st.st_size > 0 ? static_cast<size_t>(st.st_size) + 1 : 4096, '\0');
        const ssize_t length = ::readlink(current.c_str(), &target[0], target.size());
        if (length <= 0 || static_cast<size_t>(length) >= target.size()) return std::string();
        target.resize(static_cast<size_t>(length));
        if (target[0] != '/') {
            const size_t slash = current.rfind('/');
            if (slash != std::string::npos) target = current.substr(0, slash + 1) + target;
        }
        current = target;
    }
    return std::string();
}

// Devices and pipes cannot be replaced by a rename; they are written in place.
bool writeInPlace(const std::string& path, const std::string& text) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (fd < 0) return false;
    const bool written = writeAll(fd, text.data(), text.size());
    return ::close(fd) == 0 && written;
}

void syncDirectory(const std::string& dir) {
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd); // best effort: not every file system supports it
    ::close(fd);
}

constexpr const char* kTempMark = ".tmp";

// The process id in a temporary save's name ".<base>.tmp<pid>.<n>"; 0 when
// the name is no such name.
long tempSaveOwner(const std::string& name) {
    if (name.size() < 2 || name[0] != '.') return 0;
    const size_t mark = name.rfind(kTempMark);
    if (mark == std::string::npos || mark < 2) return 0;
    size_t p = mark + std::strlen(kTempMark);
    long pid = 0;
    const size_t digits = p;
    while (p < name.size() && std::isdigit(static_cast<unsigned char>(name[p])) && pid < 100000000L)
        pid = pid * 10 + (name[p++] - '0');
    if (p == digits || p >= name.size() || name[p] != '.' || p + 1 >= name.size()) return 0;
    for (++p; p < name.size(); ++p)
        if (!std::isdigit(static_cast<unsigned char>(name[p]))) return 0;
    return pid;
}

bool replaceFile(const std::string& path, const std::string& text) {
    if (path.empty()) return false;
    const std::string target = resolveLink(path);
    if (target.empty()) return false;
    struct stat old;
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && S_ISDIR(old.st_mode)) return false;
    if (exists && !S_ISREG(old.st_mode)) return writeInPlace(target, text);

    const size_t slash = target.rfind('/');
    const std::string dirPrefix = slash == std::string::npos ? std::string() : target.substr(0, slash + 1);
    const std::string base = target.substr(dirPrefix.size());
    if (base.empty()) return false;

    static std::atomic<unsigned> counter{0};
    std::string temp;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        // Hidden, and short enough to stay within the file-name limit.
        temp = dirPrefix + "." + base.substr(0, 200) + kTempMark + std::to_string(::getpid()) + "." +
               std::to_string(counter++);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return false;
    }
    if (fd < 0) return false;

    if (exists) {
        // Keep the old file's permissions and, where allowed, its owner.
        if (::fchmod(fd, old.st_mode & 07777) != 0) {}
        if (::fchown(fd, old.st_uid, old.st_gid) != 0) {}
    }
    bool ok = writeAll(fd, text.data(), text.size()) && ::fsync(fd) == 0;
    if (::close(fd) != 0) ok = false;
    if (ok && ::rename(temp.c_str(), target.c_str()) != 0) ok = false;
    if (!ok) {
        ::unlink(temp.c_str());
        return false;
    }
    syncDirectory(dirPrefix.empty() ? std::string(".") : dirPrefix);
    return true;
}

char escapeFor(char c) {
    switch (c) {
    case '\t': return 't';
    case '\n': return 'n';
    case '\r': return 'r';
    case ' ': return ' ';
    case '#': return '#';
    case ';': return ';';
    case '\\': return '\\';
    case '[': return '0';
    case ']': return '1';
    case '=': return '2';
    default: return 0;
    }
}

// The byte that a backslash followed by c stands for; 0 for an unknown escape.
char unescapeFor(char c) {
    switch (c) {
    case 't': return '\t';
    case 'n': return '\n';
    case 'r': return '\r';
    case ' ': return ' ';
    case '#': return '#';
    case ';': return ';';
    case '\\': return '\\';
    case '0': return '[';
    case '1': return ']';
    case '2': return '=';
    default: return 0;
    }
}

const std::string& emptyString() {
    static const std::string empty;
    return empty;
}

} // namespace

std::string escapeIniStrings(const std::string& text) {
    std::string out;
    out.reserve(text.size() + 8);
    for (char c : text) {
        const char e = escapeFor(c);
        if (e) {
            out += '\\';
            out += e;
        } else {
            out += c;
        }
    }
    return out;
}

std::string unescapeIniStrings(const std::string& text) {
    if (text.find('\\') == std::string::npos) return text;
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\') {
            out += text[i];
            continue;
        }
        if (i + 1 == text.size()) return text;
        const char u = unescapeFor(text[++i]);
        if (!u) return text;
        out += u;
    }
    return out;
}

IniFile::IniFile(const std::string& path) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return;
    IniReader reader(sections);
    char buffer[65536];
    size_t n;
    while ((n = std::fread(buffer, 1, sizeof buffer, f)) > 0) reader.feed(buffer, n);
    std::fclose(f);
    reader.finish();
}

void IniFile::setFromString(const char* text) {
    IniReader reader(sections);
    if (text) {
        size_t n = 0;
        while (text[n]) ++n;
        reader.feed(text, n);
    }
    reader.finish();
}

std::string IniFile::toString() const {
    std::string out;
    for (const auto& section : sections) {
        if (!section.first.empty()) {
            out += '[';
            out += escapeIniStrings(section.first);
            out += "]\n";
        }
        for (const auto& entry : section.second) {
            out += escapeIniStrings(entry.first);
            out += " = ";
            out += escapeIniStrings(entry.second);
            out += '\n';
        }
        out += '\n';
    }
    return out;
}

void IniFile::print() const {
    const std::string text = toString();
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int IniFile::removeSaveLeftovers(const std::string& folder) {
    DIR* dir = ::opendir(folder.empty() ? "." : folder.c_str());
    if (!dir) return 0;
    const std::string prefix = folder.empty() || folder.back() == '/' ? folder : folder + "/";
    int removed = 0;
    while (const dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const long pid = tempSaveOwner(name);
        if (pid <= 0 || pid == static_cast<long>(::getpid())) continue;
        // A process of that id that still runs may be saving right now.
        if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM) continue;
        struct stat st;
        if (::lstat((prefix + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        if (::unlink((prefix + name).c_str()) == 0) ++removed;
    }
    ::closedir(dir);
    return removed;
}

bool IniFile::save(const std::string& path) const { return replaceFile(path, toString()); }

const std::string& IniFile::get(const std::string& section, const std::string& key) const {
    return get(section, key, emptyString());
}

const std::string& IniFile::get(const std::string& section, const std::string& key,
                                const std::string& defaultValue) const {
    const auto s = sections.find(section);
    if (s == sections.end()) return defaultValue;
    const auto k = s->second.find(key);
    return k == s->second.end() ? defaultValue : k->second;
}

void IniFile::set(const std::string& section, const std::string& key, const std::string& value) {
    sections[section][key] = value;
}

bool IniFile::isAvailable(const std::string& section, const std::string& key) const {
    const auto s = sections.find(section);
    return s != sections.end() && s->second.count(key) != 0;
}

bool IniFile::isSectionAvailable(const std::string& section) const { return sections.count(section) != 0; }

const IniFile::Section& IniFile::getSection(const std::string& section) const {
    static const Section emptyMap;
    const auto s = sections.find(section);
    return s == sections.end() ? emptyMap : s->second;
}

void IniFile::setSection(const std::string& section, const Section& values) { sections[section] = values; }

void IniFile::removeSection(const std::string& section) { sections.erase(section); }

void IniFile::removeValue(const std::string& section, const std::string& key) { sections[section].erase(key); }

void IniFile::moveSection(const std::string& source, const std::string& target) {
    if (source == target) return;
    Section moved = std::move(sections[source]);
    sections.erase(source);
    sections[target] = std::move(moved);
}

IniIterator* IniFile::createNewIterator() const { return new IniIterator(&sections); }

const std::string& getFromIniSection(const IniFile::Section& section, const std::string& key,
                                     const std::string& defaultValue) {
    const auto k = section.find(key);
    return k == section.end() ? defaultValue : k->second;
}

bool getFromIniSection(const IniFile::Section& section, const std::string& key, bool defaultValue) {
    const auto k = section.find(key);
    return k == section.end() ? defaultValue : convertStringTo<int>(k->second) != 0;
}

std::wstring getFromIniSection(const IniFile::Section& section, const std::string& key,
                               const std::wstring& defaultValue) {
    const auto k = section.find(key);
    return k == section.end() ? defaultValue : convertUtf8ToWString(k->second);
}

std::string getFromIniSection(const IniFile::Section& section, const std::string& key, const char* defaultValue) {
    const auto k = section.find(key);
    if (k != section.end()) return k->second;
    return defaultValue ? std::string(defaultValue) : std::string();
}

std::wstring getFromIniSection(const IniFile::Section& section, const std::string& key,
                               const wchar_t* defaultValue) {
    return getFromIniSection(section, key, defaultValue ? std::wstring(defaultValue) : std::wstring());
}

void setToIniSection(IniFile::Section& section, const std::string& key, bool value) {
    section[key] = convertToString<int>(value ? 1 : 0);
}

void setToIniSection(IniFile::Section& section, const std::string& key, const std::string& value) {
    section[key] = value;
}

void setToIniSection(IniFile::Section& section, const std::string& key, const std::wstring& value) {
    section[key] = convertWStringToUtf8String(value);
}

void setToIniSection(IniFile::Section& section, const std::string& key, const char* value) {
    section[key] = value ? value : "";
}

void setToIniSection(IniFile::Section& section, const std::string& key, const wchar_t* value) {
    setToIniSection(section, key, value ? std::wstring(value) : std::wstring());
}
