// Single-line frames in the box attribute.
#pragma once

// The frame's corners are at (top, left) and (bottom, right); the inside is
// left as it is.
void draw_box(int top, int left, int bottom, int right);
