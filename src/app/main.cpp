// Orbisto: a travel companion. Arguments are ignored; the platform reads its environment.
#include "app/startup.h"

int main() {
    return orbisto_main();
}
