#include "Unit1.h"

// The problem editor over the window.
namespace Unit1 {

void TForm1::editChain() {}

}  // namespace Unit1
