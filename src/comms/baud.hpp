#pragma once
void choose_baud();
