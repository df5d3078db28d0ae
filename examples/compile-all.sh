# Compile every texture back into its IGB file: from the image that its line names, or from
# the one beside its IGB file (NAME.bmp for a ragb, bgra or bgr line, NAME.dds for the others).
cr=$(printf '\r')
failed=""
while read -r igb format rest || [ -n "$igb" ]; do
    rest=${rest%"$cr"}
    [ -n "$format" ] || continue
    case "$format" in ragb|RAGB|bgra|BGRA|bgr|BGR) image="${igb%.*}.bmp" ;; *) image="${igb%.*}.dds" ;; esac
    case "$rest" in *" . "*) named=${rest##* . } ;; *) named="" ;; esac
    case "$named" in "" | *" "*) ;; *) image=$named ;; esac
    out=$(Texmonger "$igb" "$image" </dev/null)
    case "$out" in *"
Compiled "*) ;; *) failed="$failed $igb"; printf 'Failed: %s with %s%s\n' "$igb" "$image" "$out" ;; esac
done <Texmonger.cfg
if [ -n "$failed" ]; then echo "Failed:$failed"; else echo "All compiled"; fi
