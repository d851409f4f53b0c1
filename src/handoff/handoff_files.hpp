// The files the hand-off leaves for the installed program and for the
// command processor.
#pragma once

#include <cstddef>

// Full names: in the target directory, and in the root of the distribution drive.
void target_file_name(char* out, std::size_t size, const char* name);
void source_root_file_name(char* out, std::size_t size, const char* name);

// Each ends the installation through abort_install when its file cannot be created.
void write_settings_file();
void write_modem_notice();
void write_batch_file();

// The names, as the installed program and the batch file expect them.
constexpr const char SETTINGS_FILE[] = "ins_$$$";
constexpr const char NOTICE_FILE[] = "tl5mdm.msg";
constexpr const char BATCH_FILE[] = "install.bat";
