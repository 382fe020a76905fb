// Set-up steps of the mains that wait for the display and sound library,
// the picture files and the tile banks. Each is a stand-in that succeeds.
#include "chapters/frame/chain.h"
#include "chapters/frame/frame.h"
#include "engine/data/stg.h"
#include "platform/machine.h"

// TODO(graphics): LoadVgaDrv(19), then InitGraph(19); either 0 fails.
int16_t FrameSetUpGraph() { return -1; }

// TODO(graphics): ExitGraph(); CloseGraph(FrameEndsInText() ? 1 : 0).
void OnExitGraph() {}

// TODO(music): LoadMusDrv(1) (0 fails); OpenMus("MIREL"): a negative result
// while MusAvail is non-zero closes the music and fails; without a card the
// program runs silent.
int16_t FrameOpenMusic() { return -1; }

// TODO(music): StopMus(); CloseMus().
void OnExitSound() {}

// TODO(mouse): the result of InitMouse. Until then the machine's mouse.
int16_t FrameDetectMouse() { return Machine().mousePresent ? -1 : 0; }

// TODO(pictures): SetVScr(page B, keeping the previous selection); OpenPic
// SITE.PIC then ZOV.PIC; with tileBanks OpenTileBank MOV0.PIC then FRG0.PIC;
// LoadPicPal of SITE.PIC; SetTransp(255); SetCol(96).
int16_t FrameOpenPictures(bool /*tileBanks*/) { return -1; }

// TODO(work pages): InitPalCycle(); with dissolve also InitDissolveOrder().
void FrameBuildTables(bool /*dissolve*/) {}

// TODO(pictures): close the MOV0.PIC and FRG0.PIC banks (with tileBanks),
// SITE.PIC and ZOV.PIC; restore the previous VScr selection.
void FrameClosePictures(bool /*tileBanks*/) {}

bool FrameEndsInText() { return ChainFlag == 0 || Slot6WriteFailed; }
