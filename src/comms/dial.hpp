#pragma once
void choose_dial_method();
