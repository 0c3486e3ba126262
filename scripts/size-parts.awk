# Reads a GNU ld link map of the exe and prints, one per line, "bytes<TAB>part"
# for each part of the exe that its input sections come from (sections that
# take no room in the file left out). scripts/size-report.sh makes the table.
#   awk -f size-parts.awk Ombrilune.map

function hex(text,   n, i) {
    n = 0
    text = tolower(substr(text, 3))
    for (i = 1; i <= length(text); i++) n = n * 16 + index("0123456789abcdef", substr(text, i, 1)) - 1
    return n
}

# Which part an input section belongs to, by its output section and the object
# (or archive member) it came from.
function part(section, from) {
    if (section ~ /^\.rsrc/) return "resources"
    if (section ~ /^\.reloc/) return "relocations"
    if (section ~ /^\.idata/) return "imports"
    if (from ~ /ltrans[0-9]*\.ltrans\.o$|\/CMakeFiles\/|lib(kit|rules)\.a\(/) return "own"
    if (from ~ /libLeanRuntime\.a\(/) return "lean"
    if (from ~ /\(unwind-[a-z0-9-]*\.o\)$/) return "unwinder"
    if (from ~ /libstdc\+\+\.a\(/) return "libstdc++"
    if (from ~ /libgcc(_eh)?\.a\(/) return "libgcc"
    if (from ~ /crt[a-z0-9]*\.o$|libmingw(32|ex)\.a\(|libmsvcrt[a-z0-9_]*\.a\(lib32_|libmsvcrt[a-z0-9_]*\.a\(lib64_/) return "crt"
    if (from ~ /\.a\(.*(s[0-9]+|_defs[0-9]+|[ht])\.o\)$/) return "imports"  # stubs of an import library
    return "linker"
}

function add(section, size, from) {
    if (section == ".bss" || section ~ /^\.(debug|zdebug|stab)/ || size == 0) return
    bytes[part(section, from)] += size
}

/^Linker script and memory map/ { inMap = 1; next }
!inMap { next }
/^\.[^ ]+/ { section = $1; named = ""; next }
# An input section whose name is too long for its column has its address,
# size and object on the next line.
/^ \.[^ ]+$/ { named = $1; next }
named != "" && $1 ~ /^0x/ && $2 ~ /^0x/ && NF >= 3 { add(section, hex($2), $3); named = ""; next }
{ named = "" }
/^ \.[^ ]+ +0x[0-9a-f]+ +0x[0-9a-f]+ / { add(section, hex($3), $4); next }
/^ \*fill\* +0x[0-9a-f]+ +0x[0-9a-f]+/ { add(section, hex($3), "*fill*"); next }
# Data the link script itself puts in (the lists of constructors).
/^ +0x[0-9a-f]+ +0x[0-9a-f]+ +(LONG|SHORT|BYTE|QUAD) / { add(section, hex($2), "") }

END { for (p in bytes) printf "%d\t%s\n", bytes[p], p }
