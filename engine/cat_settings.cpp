// Placeholder: the cat's stored parameters are being written by the settings work.
#include "engine/cat.h"

void CCat::LoadSettings() {}
void CCat::SaveSettings() {}
