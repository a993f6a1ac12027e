#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "host/Printers.h"

namespace kv {

class TImagePrintHandler;

// These two answer whether the user confirmed. The first fills in the print options and the handler's job.
bool RunPrintOptionsDialog(TImagePrintHandler& handler);
bool RunPageSetupDialog(TImagePrintHandler& handler);

// Names what is being printed in the box that lets the user stop the job.
void ShowPrintingPageNumber(std::string_view what);

// The printers that exist now. If the chosen one is not among them, the first takes its place.
std::vector<host::Printer> ListPrinters();
std::string NameOfPrinter(const host::Printer& printer);

}  // namespace kv
