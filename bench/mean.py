import statistics
import sys

print(f"{statistics.mean(int(line) for line in sys.stdin):.2f}")
