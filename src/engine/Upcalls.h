// What the engine needs from the folders above it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/VMemory.h"
#include "engine/suites/Directory.h"
#include "engine/suites/FileSuite.h"
#include "engine/suites/PrintSuite.h"

namespace kv {

// Defined in framework

// The folders that the general preferences name.
ScratchFolders PreferredScratchFolders();
// Has VMIdleStep run whenever the application has nothing else to do.
void AttachIdleVMBehavior();
// Says in the splash box which extension is starting.
void ShowExtensionStatus(const std::string& name);
// Whether a pen has been seen, and its curve for a raw pressure of 0 to 255.
bool HasPressureDevice();
int PressureCurve(int raw);

// Defined in formats

// Only `unload` raises nothing.
struct Extension {
    std::string name;
    std::function<void()> load;
    std::function<void(int selector, ExtensionSuiteBlock* block)> call;
    std::function<void()> unload;
};

// The plug-ins of kind 0, in the order of the plug-in list.
std::vector<Extension> ExtensionPlugIns();

// Decodes one strip and undoes its predictor, through the other slots of the file suite. Runs on workers.
StripResult DecodeTIFFStrip(ByteSpan source, std::span<uint8_t> destination, const StripCoding& coding);
// Rows of one-dimensional modified Huffman codes; false when they are cut or invalid. Runs on workers.
bool DecodeModifiedHuffmanRows(ByteSpan source, Block bits);

// Defined in print

ProcessScreens ComputeAutoScreens(const ScreenRequest& request);

}  // namespace kv
