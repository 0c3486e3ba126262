# Turns the table that Measure prints into Markdown: the medians with their
# units, the ratio and the target; the notes Measure prints below its table
# follow it. Reads the fixed columns of Measure's Columns().
#   awk -f table.awk MEASURE-OUTPUT

function trim(s) { gsub(/^ +| +$/, "", s); return s }

# "20360.0" -> "20,360", "264.3" -> "264.3"
function number(v,   whole, rest) {
    sub(/\.0$/, "", v)
    whole = v; rest = ""
    if (match(v, /\./)) { whole = substr(v, 1, RSTART - 1); rest = substr(v, RSTART) }
    while (match(whole, /[0-9][0-9][0-9][0-9]($|,)/))
        whole = substr(whole, 1, RSTART) "," substr(whole, RSTART + 1)
    return whole rest
}

# The median of "median min max", with the row's unit.
function median(field, unit,   parts) {
    if (split(trim(field), parts, / +/) == 0) return ""
    if (parts[1] == "n/a") return "n/a"
    return number(parts[1]) (unit == "" ? "" : " " unit)
}

{ sub(/\r$/, "") }  # Wine's console ends lines with CRLF

/^figure / {
    table = 1
    print "| figure | A median | B median | A/B | target |"
    print "|---|---:|---:|---:|---|"
    next
}
!table || NF == 0 { next }
substr($0, 45, 1) != " " || trim(substr($0, 46, 26)) !~ /^(-?[0-9]|n\/a)/ { notes = notes "\n" $0; next }
{
    label = trim(substr($0, 1, 44)); unit = ""
    if (match(label, /, [^,]+$/)) { unit = substr(label, RSTART + 2); label = substr(label, 1, RSTART - 1) }
    ratio = trim(substr($0, 100, 6)); target = trim(substr($0, 108))
    if (ratio == "n/a") ratio = "–"
    sub(/<=/, "≤", target); gsub(/  +/, " ", target)
    printf "| %s | %s | %s | %s | %s |\n", label, median(substr($0, 46, 26), unit), median(substr($0, 73, 26), unit),
           ratio, target
}
END { if (notes != "") print notes }
