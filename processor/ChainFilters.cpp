#include "processor/ChainFilters.h"

void ChainFilters::design (double fs4)
{
    for (auto& filter : bodyBandPass)
        designFilter (filter, bodyBandPassDesign, fs4);
    for (auto& filter : sheenHighPass)
        designFilter (filter, sheenHighPassDesign, fs4);
    for (auto& filter : sheenBandPass)
        designFilter (filter, sheenBandPassDesign, fs4);
}
