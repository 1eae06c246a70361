#include "register.h"

#include "velmo.h"

namespace cl {

void RegisterComponents() {
    RegisterClass(TVelmo::StaticClass());
}

}  // namespace cl
