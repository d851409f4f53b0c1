#pragma once
void ask_destination();
