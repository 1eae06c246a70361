#include <velmo/register.h>

#include <velmo/colsel.h>
#include <velmo/velmo.h>

namespace velmo {

void RegisterComponents() {
    RegisterClass(TVelmo::StaticClass());
    RegisterClass(TColSel::StaticClass());
}

}  // namespace velmo
