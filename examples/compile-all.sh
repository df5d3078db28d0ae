# Compile every image back into the IGB file that Texmonger.cfg names for it.
failed=""
while read -r igb format rest; do
    [ -n "$format" ] || continue
    case "$format" in ragb|RAGB) image="${igb%.*}.bmp" ;; *) image="${igb%.*}.dds" ;; esac
    Texmonger "$igb" "$image" </dev/null | grep -q '^Compiled ' || failed="$failed $igb"
done <Texmonger.cfg
if [ -n "$failed" ]; then echo "Failed:$failed"; else echo "All compiled"; fi
