// Placeholder: event sounds are being written by the sound work.
#include "app/purrl_app.h"

void CPurrlApp::PlayEventSound(int) {}
