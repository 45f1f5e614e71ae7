/* The baseline: a static program that reads its input to the end and does nothing else. */
#include <unistd.h>

int main(void) {
    char block[4096];
    while (read(0, block, sizeof block) > 0) {
    }
    return 0;
}
