#pragma once
void choose_colour_scheme();
