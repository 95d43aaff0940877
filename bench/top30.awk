# The top 30 of a board listing, worked out the way the program works it out, as a yardstick for
# the bench. Prints one line per place, the count, a tab and the name.
#
#   LC_ALL=C awk -f top30.awk LISTING
#
# Lines end with CR LF. A line that is longer than 50 bytes once its leading blanks are gone and
# holds a "-" is a file entry: its first 12 columns, leading blanks removed, are the current name.
# A line holding "# Downloads:" gives a record: the current name, and as the count the number at
# the start of bytes 13 to 17 of the line without its leading blanks (0 when there is none).
# More than 200 records are cut to those whose count is at least t, the smallest whole number of
# 2 or more with at most 200 records at or above it; the rest are sorted by count, highest first
# (ties in no particular order), and the first 30 printed.
#
# Only the records that can still make the cut are kept: whenever the kept ones pile up, the
# 201st highest among them gives a floor that t can no longer fall below, and everything under
# it goes. Needs an awk that takes a regular expression as RS (mawk or gawk).

BEGIN {
  RS = "\r\n"
  haveFloor = 0    # set once the first cut has given a floor
  floor_ = 0       # the lowest count still worth keeping
  kept = 0         # records held in keptName/keptCount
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
      if (kept >= 4096) prune()
    }
  }
}

# Raises the floor to one above the whole part of the 201st highest kept count, and drops the
# records below it.
function prune(   i, n, order, v, f) {
  for (i = 1; i <= kept; i++) order[i] = keptCount[i]
  sortDescending(order, kept)
  v = order[201]
  f = wholePart(v) + 1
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
}

# The largest whole number not above v.
function wholePart(v,   f) {
  f = v - v % 1
  if (v < 0 && f != v) f--
  return f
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
  thinned = records > 200
  if (thinned) {
    for (i = 1; i <= kept; i++) order[i] = keptCount[i]
    sortDescending(order, kept)
    threshold = 2
    if (haveFloor && floor_ > threshold) threshold = floor_
    if (kept > 200 && wholePart(order[201]) + 1 > threshold) threshold = wholePart(order[201]) + 1
  }
  # The records that stay, at most 200 of them; a selection sort is plenty.
  n = 0
  for (i = 1; i <= kept; i++) {
    if (!thinned || keptCount[i] >= threshold) {
      n++
      finalName[n] = keptName[i]
      finalCount[n] = keptCount[i]
    }
  }
  for (place = 1; place <= 30 && place <= n; place++) {
    best = place
    for (j = place + 1; j <= n; j++) if (finalCount[j] > finalCount[best]) best = j
    t = finalCount[place]; finalCount[place] = finalCount[best]; finalCount[best] = t
    t = finalName[place]; finalName[place] = finalName[best]; finalName[best] = t
    printf "%s\t%s\n", finalCount[place], finalName[place]
  }
}
