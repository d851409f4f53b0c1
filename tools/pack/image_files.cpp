/*
 * Splits a DOS path into name parts, reads the file they lead to out of a FAT image, and puts DOS
 * error codes into words for messages.
 */
#include "image_files.hpp"

#include "machine/drives/dos_path.hpp"
#include "machine/drives/fs_result.hpp"

namespace tl5pack {

std::string dos_error_text(const machine::FsResult& err) {
    switch (err.dos) {
    case ERROR_FILE_NOT_FOUND: return "no such file";
    case ERROR_PATH_NOT_FOUND: return "no such directory";
    case ERROR_ACCESS_DENIED: return "access denied (a full directory or a read-only file)";
    case ERROR_DISK_FULL: return "the disk is full";
    case ERROR_GEN_FAILURE: return "the image is damaged there";
    default: return "DOS error " + std::to_string(err.dos);
    }
}

bool dos_parts(const std::string& path, machine::fat::FatPath& out) {
    out.clear();
    std::string part;
    // One step past the end closes the last part through the same branch as a slash. Empty and .
    // parts are dropped, so /A//./B gives A and B.
    for (std::size_t i = 0; i <= path.size(); ++i) {
        if (i < path.size() && path[i] != '\\' && path[i] != '/') {
            part += path[i];
            continue;
        }
        if (part.empty() || part == ".") {
            part.clear();
            continue;
        }
        const auto name = machine::dos_name(part);
        if (!name) return false;
        out.push_back(name->upper);
        part.clear();
    }
    return true;
}

machine::FsResult read_image_file(machine::fat::FatImage& v, const machine::fat::FatPath& path,
                                  std::vector<std::uint8_t>& bytes, machine::DosStamp& stamp) {
    int file = 0;
    bool created = false;
    machine::FsResult err = v.open(path, {}, file, created);
    if (!err.ok()) return err;
    bytes.resize(v.size(file));
    stamp = v.entry(file).stamp;
    std::size_t got = 0;
    err = v.read(file, 0, bytes, got);
    // Closed before the result is looked at, so a failed read releases the file too.
    v.close(file);
    if (err.ok()) bytes.resize(got);
    return err;
}

} // namespace tl5pack
