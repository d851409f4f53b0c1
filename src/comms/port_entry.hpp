#pragma once
void enter_port();
