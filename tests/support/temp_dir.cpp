/*
 * Owns a uniquely named folder for a test and removes it with its contents on destruction, unless
 * TL5_KEEP_TEMP is set. The other methods take paths relative to that folder, and those that
 * create something return its full path for use outside the class.
 */
#include "support/temp_dir.hpp"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace fs = std::filesystem;

namespace tl5test {

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    // An empty TMPDIR counts as unset. mkdtemp writes the chosen name over the X's, so it needs a
    // string it can change.
    std::string tmpl =
        std::string(base != nullptr && base[0] != '\0' ? base : "/tmp") + "/tl5-test-XXXXXX";
    if (mkdtemp(tmpl.data()) == nullptr)
        throw std::runtime_error("cannot create a temporary folder from " + tmpl);
    path_ = tmpl;
}

TempDir::~TempDir() {
    if (std::getenv("TL5_KEEP_TEMP") != nullptr) return;
    // The error code forms keep the destructor from throwing. A folder is visited before its
    // contents, so its permissions are widened before the iterator enters it.
    std::error_code ec;
    // Tests may leave read-only files and folders behind.
    for (auto it = fs::recursive_directory_iterator(path_, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec))
        fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(path_, ec);
}

// rel has to be relative, since joining an absolute path would drop path_.
std::string TempDir::operator/(std::string_view rel) const {
    return rel.empty() ? path_ : (fs::path(path_) / rel).string();
}

std::string TempDir::write(std::string_view rel, std::string_view content) const {
    const fs::path p = fs::path(path_) / rel;
    fs::create_directories(p.parent_path());
    std::ofstream out(p, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + p.string());
    return p.string();
}

std::string TempDir::mkdir(std::string_view rel) const {
    const fs::path p = fs::path(path_) / rel;
    fs::create_directories(p);
    return p.string();
}

std::string TempDir::copy_tree(const std::string& from, std::string_view rel) const {
    const fs::path to = fs::path(path_) / rel;
    // An existing target is merged into: files of the same name are overwritten and others stay.
    fs::create_directories(to);
    fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return to.string();
}

std::string TempDir::read(std::string_view rel) const {
    const fs::path p = fs::path(path_) / rel;
    std::ifstream in(p, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + p.string());
    std::ostringstream s;
    // An empty file sets the fail state of s here, but str still returns the correct empty string.
    s << in.rdbuf();
    return s.str();
}

bool TempDir::exists(std::string_view rel) const {
    std::error_code ec;
    // Looks at a link itself, so a dangling one exists. Errors give false instead of throwing.
    return fs::exists(fs::symlink_status(fs::path(path_) / rel, ec));
}

std::vector<std::string> TempDir::list(std::string_view rel) const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(fs::path(path_) / rel))
        names.push_back(e.path().filename().string());
    // Directory order is unspecified; sorting makes lists comparable between runs.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace tl5test
