/*
 * Defines the program's subcommands and runs the one that was asked for. run_command binds each
 * subcommand's options to its own local variables and gives it a callback; the parse at the end
 * fills the variables and then fires the callback, which stores its result in one shared status.
 * The workers get trouble back as text, and failed() turns that text into a line on standard error
 * and the failure status.
 */
#include "commands.hpp"

#include "cli/command_line.hpp"
#include "cli/counted.hpp"
#include "cli/printable.hpp"
#include "disk_commands.hpp"
#include "disk_image.hpp"
#include "dist_builder.hpp"
#include "file_io.hpp"
#include "install_check.hpp"
#include "lzw_encoder.hpp"
#include "unpacker.hpp"

#include <cerrno>
#include <sstream>
#include <string>

namespace tl5pack {

namespace {

constexpr const char* STATUSES = R"(Exit status:
  0     done
  1     the command failed; a line on standard error says why, and no
        partial output is left (verify: the installation differs from its log)
  64    unusable command line (one line says what is wrong)
)";

constexpr const char* MORE = R"(
tl5pack(1) describes the disk sets, the code stream and the verify report.
)";

// The footer of the program and of each command: the statuses, its example.
std::string footer(const char* example) {
    return std::string(STATUSES) + "\nExample:\n" + example + MORE;
}

constexpr const char* MKDIST_EXAMPLE = R"(  tl5pack mkdist --set low --out dist
  writes dist/disk1 ... dist/disk4, the low-capacity set for 360K disks.
)";

int failed(const std::string& message) {
    cli::print_error("tl5pack", message);
    return cli::STATUS_FAILED;
}

// The options keep references to these strings, so a pair must live in run_command until the parse
// is over.
struct FilePair {
    std::string in, out;
};

// Input in parts of this size, output handed on once this much has gathered:
// memory stays the same whatever the size of the file.
constexpr std::size_t PART = 256 * 1024;

// Moves the file through the encoder part by part. Only the commit at the end completes OUT; each
// earlier return leaves it uncommitted. An empty IN encodes nothing in the loop and still writes
// what finish() yields.
int pack(const FilePair& files) {
    std::string error;
    InputFile in(files.in);
    if (!in.open(error)) return failed(error);
    AtomicFile out(files.out);
    if (!out.open(error)) return failed(error);
    LzwEncoder encoder;
    std::vector<std::uint8_t> part(PART);
    for (;;) {
        const std::size_t n = in.read(part.data(), part.size(), error);
        // Tested before the count, so that a failed read which brought no bytes is not taken for
        // the end of the input.
        if (!error.empty()) return failed(error);
        if (n == 0) break;
        encoder.put({part.data(), n});
        // Codes gather until PART bytes are there, so one put need not cause one write. Dropping
        // comes after the write: left out, the same bytes would be written again next time; done
        // first, they would be lost.
        if (encoder.output().size() >= PART) {
            if (!out.write(encoder.output())) return failed(out.failure(errno));
            encoder.drop_output();
        }
    }
    if (!out.write(encoder.finish())) return failed(out.failure(errno));
    if (!out.commit(error)) return failed(error);
    return cli::STATUS_OK;
}

// Codes are pulled from IN through FileInput, and the decoded bytes go through StreamOutput into
// the stream of the uncommitted file, so a bad code found halfway returns before OUT is committed.
int unpack(const FilePair& files) {
    std::string error;
    InputFile in(files.in);
    if (!in.open(error)) return failed(error);
    AtomicFile file(files.out);
    if (!file.open(error)) return failed(error);
    FileInput input(in);
    StreamOutput output(file.stream());
    const UnpackStatus status = Unpacker::run(input, output);
    // A read failure is told apart first because its cause is kept in input; describe() is given
    // just the status.
    if (status == UnpackStatus::ReadFailed) return failed(input.error());
    if (status != UnpackStatus::Ok)
        return failed(files.in + ": cannot unpack: " + describe(status) + "; " + files.out +
                      " not written");
    if (!file.commit(error)) return failed(error);
    return cli::STATUS_OK;
}

int mkdist(const DistOptions& options) {
    DistBuilder builder(options);
    std::string error;
    if (!builder.build(error)) return failed("mkdist: " + error);
    return cli::STATUS_OK;
}

struct LsArgs {
    std::string image, overlay;
};

// The listing goes straight to std::cout, so entries found before an error are already written
// there when the error is reported.
int ls(const LsArgs& args) {
    std::string error;
    if (!list_image(args.image, args.overlay, std::cout, error)) return failed("ls: " + error);
    return cli::STATUS_OK;
}

struct GetArgs {
    std::string image, overlay, path, out;
};

int get(const GetArgs& args) {
    std::string error;
    if (!get_from_image(args.image, args.overlay, args.path, args.out, error))
        return failed("get: " + error);
    return cli::STATUS_OK;
}

// A command on a disk (and its overlay) that writes to standard output.
template <typename Run> int on_disk(const char* name, Run run) {
    // run gets a stream and an error text and returns whether it worked. Its output is gathered
    // first and printed in either case, so lines written before a failure still appear.
    std::string error;
    std::ostringstream out;
    const bool ok = run(out, error);
    std::fputs(out.str().c_str(), stdout);
    return ok ? cli::STATUS_OK : failed(std::string(name) + ": " + error);
}

// Differences on standard output, one line each, then the count.
int verify(const std::string& log) {
    // Three outcomes: a log that cannot be checked fails with an error line, differences are
    // listed and give the failure status without one, and no difference gives success. Entries in
    // gone are shown but do not affect the status.
    const InstallCheck check = check_install_log(log);
    if (!check.error.empty()) return failed("verify: " + check.error);
    for (const std::string& g : check.gone)
        std::printf("%s: kept for its run only, not checked\n", cli::printable(g).c_str());
    for (const std::string& d : check.differences) std::printf("%s\n", cli::printable(d).c_str());
    std::printf("%s and %s checked, %s\n", cli::counted(check.files, "file", "files").c_str(),
                cli::counted(check.dirs, "directory", "directories").c_str(),
                cli::counted(check.differences.size(), "difference", "differences").c_str());
    return check.differences.empty() ? cli::STATUS_OK : cli::STATUS_FAILED;
}

CLI::App* add_command(CLI::App& app, const char* name, const char* what, const char* example) {
    CLI::App* command = app.add_subcommand(name, what);
    command->footer(footer(example));
    return command;
}

// IN is added before OUT because positional arguments are filled in the order they are added. The
// command is returned so that the callback can be chained on.
CLI::App* add_file_pair(CLI::App& app, const char* name, const char* what, const char* example,
                        FilePair& files) {
    CLI::App* command = add_command(app, name, what, example);
    command->add_option("IN", files.in, "the file to read")->required();
    command->add_option("OUT", files.out, "the file to write")->required();
    return command;
}

} // namespace

int run_command(int argc, const char* const* argv) {
    CLI::App app("LZW packing of distribution files, distribution disk sets and disk images",
                 "tl5pack");
    cli::set_up(app);
    app.footer(footer(MKDIST_EXAMPLE));
    // Exactly one subcommand: none or two is a usage error, so at most one callback sets status.
    app.require_subcommand(1);
    // Success until a callback overwrites it. The lambdas below capture by reference, which holds
    // because they run inside the parse, while these variables still exist.
    int status = cli::STATUS_OK;

    FilePair pack_files;
    add_file_pair(app, "pack", "pack IN into the LZW code stream OUT",
                  "  tl5pack pack post.exe post.bin\n"
                  "  writes post.bin, post.exe packed as the distribution disks hold it.\n",
                  pack_files)
        ->callback([&] { status = pack(pack_files); });

    FilePair unpack_files;
    add_file_pair(app, "unpack", "decode the LZW code stream IN into OUT",
                  "  tl5pack unpack dist/disk1/post.bin post.exe\n"
                  "  decodes post.bin of the first disk as the installer would.\n",
                  unpack_files)
        ->callback([&] { status = unpack(unpack_files); });

    DistOptions dist;
    std::string set, payload;
    CLI::App* mkdist_command = add_command(
        app, "mkdist", "write a distribution disk set as folders or images", MKDIST_EXAMPLE);
    mkdist_command->add_option("--set", set, "low: four 360K disks, high: two 1.2M disks")
        ->required()
        ->check(CLI::IsMember({"low", "high"}));
    mkdist_command->add_option("--out", dist.out, "folder to write the disks into")
        ->type_name("DIR")
        ->required();
    mkdist_command
        ->add_option("--payload", payload,
                     "unpacked files by destination name (default: a generated sample, "
                     "also written to DIR/payload)")
        ->type_name("DIR");
    mkdist_command->add_flag("--images", dist.images,
                             "write each disk as a FAT12 floppy image of the set's format, "
                             "DIR/diskN.img, instead of a folder");
    mkdist_command->callback([&] {
        // IsMember has already refused other words, so what is not low is high.
        dist.set = set == "low" ? DiskSet::Low : DiskSet::High;
        // Left alone, dist.payload keeps its default and the sample is generated; an empty DIR
        // counts as not given.
        if (!payload.empty()) dist.payload = payload;
        status = mkdist(dist);
    });

    LsArgs ls_args;
    CLI::App* ls_command = add_command(
        app, "ls", "list every file and directory of a FAT disk image (raw, IMD or TD0)",
        "  tl5pack ls c.img\n"
        "  lists c.img, one line per entry: date, time, size or <DIR>, path.\n");
    ls_command->add_option("IMG", ls_args.image, "the image (or, with --overlay, a folder)")
        ->required();
    ls_command
        ->add_option("--overlay", ls_args.overlay, "as this overlay shows it (tl5ins overlay=P)")
        ->type_name("PATH");
    ls_command->callback([&] { status = ls(ls_args); });

    GetArgs get_args;
    CLI::App* get_command =
        add_command(app, "get", "copy the file PATH out of a FAT disk image into OUT",
                    "  tl5pack get c.img 'TL5\\TL5.MDM' tl5.mdm\n"
                    "  copies TL5\\TL5.MDM out of the image c.img into tl5.mdm.\n");
    // The positional arguments are taken in the order of these calls: IMG, PATH, OUT. Moving one
    // changes the command line; --overlay is found by its name and may be declared anywhere.
    get_command->add_option("IMG", get_args.image, "the image (or, with --overlay, a folder)")
        ->required();
    get_command->add_option("--overlay", get_args.overlay, "as this overlay shows it")
        ->type_name("PATH");
    get_command->add_option("PATH", get_args.path, "DOS path in the image, e.g. TL5\\TL5.MDM")
        ->required();
    get_command->add_option("OUT", get_args.out, "the file to write")->required();
    get_command->callback([&] { status = get(get_args); });

    std::string info_image;
    CLI::App* info_command = add_command(
        app, "info",
        "print an image's format, geometry, sector count, label, serial and file count",
        "  tl5pack info disk1.imd\n"
        "  says what disk1.imd is: ImageDisk, its geometry and what its volume holds.\n");
    info_command->add_option("IMG", info_image, "the image (raw, IMD or TD0)")->required();
    info_command->callback([&] {
        status = on_disk("info", [&](std::ostream& out, std::string& error) {
            return disk_info(info_image, out, error);
        });
    });

    FilePair convert_files;
    add_file_pair(app, "convert",
                  "write the sectors of the image IN (raw, IMD or TD0) as the raw image OUT",
                  "  tl5pack convert disk1.imd disk1.img\n"
                  "  writes the sectors of disk1.imd as the raw image disk1.img.\n",
                  convert_files)
        ->callback([&] {
            std::string error;
            status = convert_image(convert_files.in, convert_files.out, error)
                         ? cli::STATUS_OK
                         : failed("convert: " + error);
        });

    // Shared by diff and commit: a run has one subcommand, so just one of them fills it. It stands
    // outside the loop because the callbacks use it after the loop has ended.
    struct {
        std::string base, overlay;
    } pair;
    for (const char* name : {"diff", "commit"}) {
        // Compared as a std::string; == on the two char pointers would compare addresses.
        const bool commit = std::string(name) == "commit";
        CLI::App* c = add_command(
            app, name,
            commit ? "write the changes an overlay holds into its base SRC, on purpose"
                   : "list what the overlay PATH adds, changes and removes in SRC",
            commit ? "  tl5pack commit c.img c.ovl\n"
                     "  writes into c.img what the runs with --drive C:=c.img,overlay=c.ovl\n"
                     "  changed.\n"
                   : "  tl5pack diff c.img c.ovl\n"
                     "  lists what the runs with --drive C:=c.img,overlay=c.ovl changed.\n");
        c->add_option("SRC", pair.base, "the base: a folder or a raw image")->required();
        c->add_option("PATH", pair.overlay, "the overlay (tl5ins overlay=PATH)")->required();
        // commit is copied since it ends with this turn of the loop, before the callback runs; a
        // reference would dangle.
        c->callback([&, commit] {
            status =
                on_disk(commit ? "commit" : "diff", [&](std::ostream& out, std::string& error) {
                    return commit ? commit_overlay(pair.base, pair.overlay, out, error)
                                  : diff_overlay(pair.base, pair.overlay, out, error);
                });
        });
    }

    std::string log;
    CLI::App* verify_command =
        add_command(app, "verify", "check an installation against its log (tl5ins --install-log)",
                    "  tl5ins --headless --keys-file session.keys --install-log install.jsonl\n"
                    "  tl5pack verify install.jsonl\n"
                    "  says whether every file, directory and removal of that run is still so.\n");
    verify_command->add_option("LOG", log, "the install log")->required();
    verify_command->callback([&] { status = verify(log); });

    // Fills the variables and runs the chosen callback. When it throws, for help or a usage error,
    // the exception passes through and status is not returned.
    cli::parse(app, argc, argv);
    return status;
}

} // namespace tl5pack
