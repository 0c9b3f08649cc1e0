#include "drillresults.h"

namespace tafel {

DrillResults& ProgramDrillResults() {
    static DrillResults results;
    return results;
}

} // namespace tafel
