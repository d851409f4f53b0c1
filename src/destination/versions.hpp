/*
 * Questions about which program versions and optional files to install.
 */
#pragma once
void ask_versions();
void ask_optional_files();
