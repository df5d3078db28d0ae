# Decompile every texture that Texmonger.cfg names: into the image that its line names, or
# beside its IGB file (NAME.bmp for a ragb, bgra or bgr line, NAME.dds for the others).
cr=$(printf '\r')
failed=""
while read -r igb format rest || [ -n "$igb" ]; do
    rest=${rest%"$cr"}
    [ -n "$format" ] || continue
    case "$format" in ragb|RAGB|bgra|BGRA|bgr|BGR) image="${igb%.*}.bmp" ;; *) image="${igb%.*}.dds" ;; esac
    case "$rest" in *" . "*) named=${rest##* . } ;; *) named="" ;; esac
    case "$named" in "" | *" "*) ;; *) image=$named ;; esac
    out=$(Texmonger -xdds "$igb" "$image" </dev/null)
    case "$out" in *"
Decompiled "*) ;; *) failed="$failed $igb"; printf 'Failed: %s to %s%s\n' "$igb" "$image" "$out" ;; esac
done <Texmonger.cfg
if [ -n "$failed" ]; then echo "Failed:$failed"; else echo "All decompiled"; fi
