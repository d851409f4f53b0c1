/*
 * Turns a command line into one job and an exit status. run_command declares the subcommands and
 * binds their options to local variables; parsing fills these and runs the chosen subcommand's
 * callback, which calls a job function and stores its result in status. The job functions share
 * one pattern: the work reports through a bool or status and an error text, and failed() prints
 * that text and yields the failure status.
 */
#include "commands.hpp"

#include "cli/command_line.hpp"
#include "cli/printable.hpp"
#include "disk_image.hpp"
#include "dist_builder.hpp"
#include "file_io.hpp"
#include "install_check.hpp"
#include "lzw_encoder.hpp"
#include "unpacker.hpp"

#include <string>

namespace tl5pack {

namespace {

constexpr const char* FOOTER = R"(Exit status:
  0     done
  1     the command failed; a line on standard error says why, and no
        partial output is left (verify: the installation differs from its log)
  64    unusable command line (one line says what is wrong)

Example:
  tl5pack mkdist --set low --out dist
  writes dist/disk1 ... dist/disk4, the low-capacity set for 360K disks.

The disk sets and the code stream are described in tools/pack/README.md.
)";

// Returns the status as well as printing, so that a job can report an error and leave in a single
// return statement.
int failed(const std::string& message) {
    cli::print_error("tl5pack", message);
    return cli::STATUS_FAILED;
}

struct FilePair {
    std::string in, out;
};

// The whole input is in memory before the output is opened, and the output replaces its target by
// a rename at the end. IN and OUT may therefore name the same file.
int pack(const FilePair& files) {
    std::vector<std::uint8_t> data;
    std::string error;
    if (!read_whole_file(files.in, data, error)) return failed(error);
    if (!write_whole_file(files.out, LzwEncoder::pack(data), error)) return failed(error);
    return cli::STATUS_OK;
}

int unpack(const FilePair& files) {
    std::vector<std::uint8_t> stream;
    std::string error;
    if (!read_whole_file(files.in, stream, error)) return failed(error);
    // Decoded bytes go straight to a temporary file next to OUT. Each early return below destroys
    // this object, which removes the temporary file and leaves an existing OUT as it was.
    AtomicFile file(files.out);
    if (!file.open(error)) return failed(error);
    StreamOutput output(file.stream());
    const UnpackStatus status = Unpacker::run(stream, output);
    if (status != UnpackStatus::Ok)
        return failed(files.in + ": cannot unpack: " + describe(status) + "; " + files.out +
                      " not written");
    // Only now does the output take its final name. commit also looks at the stream's error flag,
    // so a write that failed while decoding is caught here at the latest.
    if (!file.commit(error)) return failed(error);
    return cli::STATUS_OK;
}

int mkdist(const DistOptions& options) {
    DistBuilder builder(options);
    std::string error;
    if (!builder.build(error)) return failed("mkdist: " + error);
    return cli::STATUS_OK;
}

int ls(const std::string& image) {
    std::string error;
    if (!list_image(image, std::cout, error)) return failed("ls: " + error);
    return cli::STATUS_OK;
}

struct GetArgs {
    std::string image, path, out;
};

int get(const GetArgs& args) {
    std::string error;
    if (!get_from_image(args.image, args.path, args.out, error)) return failed("get: " + error);
    return cli::STATUS_OK;
}

// Differences on standard output, one line each, then the count.
int verify(const std::string& log) {
    // Two kinds of failure are kept apart: check.error means that the check itself could not be
    // done and goes to standard error, while differences are its result and go to standard output.
    // Both end in the failure status.
    const InstallCheck check = check_install_log(log);
    if (!check.error.empty()) return failed("verify: " + check.error);
    for (const std::string& d : check.differences) std::printf("%s\n", cli::printable(d).c_str());
    std::printf("%u files and %u directories checked, %zu %s\n", check.files, check.dirs,
                check.differences.size(),
                check.differences.size() == 1 ? "difference" : "differences");
    return check.differences.empty() ? cli::STATUS_OK : cli::STATUS_FAILED;
}

// The options keep references to files, so the caller's FilePair has to outlive the parse. The
// subcommand is returned for the caller to attach its callback.
CLI::App* add_file_pair(CLI::App& app, const char* name, const char* what, FilePair& files) {
    CLI::App* command = app.add_subcommand(name, what);
    command->add_option("IN", files.in, "the file to read")->required();
    command->add_option("OUT", files.out, "the file to write")->required();
    return command;
}

} // namespace

int run_command(int argc, const char* const* argv) {
    CLI::App app("LZW packing of distribution files, distribution disk sets and disk images",
                 "tl5pack");
    cli::set_up(app);
    app.footer(FOOTER);
    // Exactly one subcommand is required, so one callback sets status during a successful parse.
    app.require_subcommand(1);
    int status = cli::STATUS_OK;

    // This and the other option variables live at function level because the options and callbacks
    // refer to them until cli::parse has returned.
    FilePair pack_files;
    add_file_pair(app, "pack", "pack IN into the LZW code stream OUT", pack_files)->callback([&] {
        status = pack(pack_files);
    });

    FilePair unpack_files;
    add_file_pair(app, "unpack", "decode the LZW code stream IN into OUT", unpack_files)
        ->callback([&] { status = unpack(unpack_files); });

    DistOptions dist;
    std::string set, payload;
    CLI::App* mkdist_command =
        app.add_subcommand("mkdist", "write a distribution disk set as folders or images");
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
        // IsMember has already refused other words, so whatever is not "low" here is "high".
        dist.set = set == "low" ? DiskSet::Low : DiskSet::High;
        // Without a folder name dist.payload stays unset, which is what makes the builder generate
        // its sample; an empty argument counts as none given.
        if (!payload.empty()) dist.payload = payload;
        status = mkdist(dist);
    });

    std::string ls_image;
    CLI::App* ls_command =
        app.add_subcommand("ls", "list every file and directory of a FAT disk image");
    ls_command->add_option("IMG", ls_image, "the image")->required();
    ls_command->callback([&] { status = ls(ls_image); });

    GetArgs get_args;
    CLI::App* get_command =
        app.add_subcommand("get", "copy the file PATH out of a FAT disk image into OUT");
    get_command->add_option("IMG", get_args.image, "the image")->required();
    get_command->add_option("PATH", get_args.path, "DOS path in the image, e.g. TL5\\TL5.MDM")
        ->required();
    get_command->add_option("OUT", get_args.out, "the file to write")->required();
    get_command->callback([&] { status = get(get_args); });

    std::string log;
    CLI::App* verify_command = app.add_subcommand(
        "verify", "check an installation against its log (tl5ins --install-log)");
    verify_command->add_option("LOG", log, "the install log")->required();
    verify_command->callback([&] { status = verify(log); });

    // The chosen job runs inside this call. When the parse throws, for help or a usage error, the
    // return below is not reached and the caller has to turn the exception into an exit status.
    cli::parse(app, argc, argv);
    return status;
}

} // namespace tl5pack
