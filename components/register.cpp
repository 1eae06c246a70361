#include "register.h"

#include "colsel.h"
#include "velmo.h"

namespace cl {

void RegisterComponents() {
    RegisterClass(TVelmo::StaticClass());
    RegisterClass(TColSel::StaticClass());
}

}  // namespace cl
