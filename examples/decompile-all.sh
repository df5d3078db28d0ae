# Decompile every IGB file named in Texmonger.cfg, each beside its IGB file:
# a ragb line gives NAME.bmp, the others NAME.dds.
failed=""
while read -r igb format rest; do
    [ -n "$format" ] || continue
    case "$format" in ragb|RAGB) image="${igb%.*}.bmp" ;; *) image="${igb%.*}.dds" ;; esac
    Texmonger -xdds "$igb" "$image" </dev/null | grep -q '^Decompiled ' || failed="$failed $igb"
done <Texmonger.cfg
if [ -n "$failed" ]; then echo "Failed:$failed"; else echo "All decompiled"; fi
