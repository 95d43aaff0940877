# The top 30 of a board listing, worked out the way the program works it out, as a yardstick for
# the bench. Prints one line per place, the count, a tab and the name.
#
#   LC_ALL=C awk -f top30.awk LISTING
#
# Lines end with CR LF. A line that is longer than 50 bytes once its leading blanks are gone and
# holds a "-" is a file entry: its first 12 columns, leading blanks removed, are the current name.
# A line holding "# Downloads:" gives a record: the current name, and as the count the number at
# the start of bytes 13 to 17 of the line without its leading blanks (0 when there is none).
# The program thins more than 200 records by a rising threshold, but never by a pass that would
# keep fewer than 30, so its top 30 are the 30 records with the highest counts: those are sorted
# by count, highest first (ties in no particular order), and printed.
#
# Only the records that can still be among them are kept: whenever the kept ones pile up, the
# 30th highest among them gives a floor, and everything under it goes. Needs an awk that takes a
# regular expression as RS (mawk or gawk).

BEGIN {
  RS = "\r\n"
  haveFloor = 0    # set once the first cut has given a floor
  floor_ = 0       # the lowest count still worth keeping
  kept = 0         # records held in keptName/keptCount
  limit = 4096     # kept records that call for a cut
  records = 0      # download lines seen
  name = ""
}

{
  line = $0
  trimmed = line
  sub(/^ +/, "", trimmed)
  if (length(trimmed) > 50 && index(line, "-")) {
    name = substr(line, 1, 12)
    sub(/^ +/, "", name)
  }
  if (index(line, "# Downloads:")) {
    records++
    count = substr(trimmed, 13, 5) + 0
    if (!haveFloor || count >= floor_) {
      kept++
      keptName[kept] = name
      keptCount[kept] = count
      if (kept >= limit) prune()
    }
  }
}

# Raises the floor to the 30th highest kept count, and drops the records below it. Ties at the
# floor stay, so the next cut waits for twice as many.
function prune(   i, n, order, f) {
  for (i = 1; i <= kept; i++) order[i] = keptCount[i]
  sortDescending(order, kept)
  f = order[30]
  if (!haveFloor || f > floor_) floor_ = f
  haveFloor = 1
  n = 0
  for (i = 1; i <= kept; i++) {
    if (keptCount[i] >= floor_) {
      n++
      keptName[n] = keptName[i]
      keptCount[n] = keptCount[i]
    }
  }
  for (i = n + 1; i <= kept; i++) {
    delete keptName[i]
    delete keptCount[i]
  }
  kept = n
  if (2 * kept > limit) limit = 2 * kept
}

# Heap sort of a[1..n], highest first.
function sortDescending(a, n,   i, t) {
  for (i = int(n / 2); i >= 1; i--) siftDown(a, i, n)
  for (i = n; i > 1; i--) {
    t = a[1]; a[1] = a[i]; a[i] = t
    siftDown(a, 1, i - 1)
  }
}

# Min-heap sift, so that the sort ends with the highest values first.
function siftDown(a, i, n,   c, t) {
  while ((c = 2 * i) <= n) {
    if (c < n && a[c + 1] < a[c]) c++
    if (a[i] <= a[c]) return
    t = a[i]; a[i] = a[c]; a[c] = t
    i = c
  }
}

END {
  for (place = 1; place <= 30 && place <= kept; place++) {
    best = place
    for (j = place + 1; j <= kept; j++) if (keptCount[j] > keptCount[best]) best = j
    t = keptCount[place]; keptCount[place] = keptCount[best]; keptCount[best] = t
    t = keptName[place]; keptName[place] = keptName[best]; keptName[best] = t
    printf "%s\t%s\n", keptCount[place], keptName[place]
  }
}
