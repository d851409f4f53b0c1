#pragma once
void choose_modem();
