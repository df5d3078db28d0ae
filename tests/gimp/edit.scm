; Opens each decompiled image as a modder would, paints on it, and exports it with the
; settings the README gives. Runs in the folder that holds the decompiled images.
(define log (open-output-file "gimp.log"))
(define (note . items) (for-each (lambda (x) (display x log)) items) (newline log))
(define (paint image drawable)
  (gimp-context-set-foreground '(250 20 30))
  (gimp-image-select-rectangle image CHANNEL-OP-REPLACE 8 8 24 16)
  (gimp-drawable-edit-fill drawable FILL-FOREGROUND)
  (gimp-selection-none image))
(define (open-dds name)
  (car (file-dds-load RUN-NONINTERACTIVE name name 0 0)))
(define (active image) (car (gimp-image-get-active-drawable image)))
; "Save color values from transparent pixels" on, the rest as GIMP's defaults
(define (save-png image name)
  (file-png-save2 RUN-NONINTERACTIVE image (active image) name name 0 9 0 0 0 0 0 0 1))
(define (paint-png name edited)
  (let* ((image (car (file-png-load RUN-NONINTERACTIVE name name))))
    (paint image (active image))
    (save-png image edited)))
; compression 1 is BC1/DXT1, 0 none, 9 YCoCg; mipmaps 1 generates them
(define (save-dds image name compression mipmaps)
  (file-dds-save RUN-NONINTERACTIVE image (active image) name name
                 compression mipmaps 0 0 -1 0 0 0 0 2.2 0 0 0.5))
(let* ((image (open-dds "d.dds")))
  (paint image (active image))
  (save-dds image "edited-bc1.dds" 1 1)
  (save-dds image "edited-plain.dds" 0 0)
  ; compression 9 is "YCoCg", which GIMP marks in the header
  (save-dds image "edited-ycocg.dds" 9 0)
  (file-png-save-defaults RUN-NONINTERACTIVE image (active image) "edited.png" "edited.png"))
(let* ((image (car (file-bmp-load RUN-NONINTERACTIVE "r.bmp" "r.bmp"))))
  (note "ragb has alpha: " (car (gimp-drawable-has-alpha (active image))))
  (paint image (active image))
  ; the default export, as File > Export As writes it
  (gimp-file-save RUN-NONINTERACTIVE image (active image) "edited.bmp" "edited.bmp")
  ; "Do not write color space information": use-rle 0, that option 1, RGBA 8888
  (file-bmp-save2 RUN-NONINTERACTIVE image (active image) "edited-56.bmp" "edited-56.bmp" 0 1 4))
(let* ((image (open-dds "p.dds")))
  (note "ps2 is indexed: " (car (gimp-drawable-is-indexed (active image))))
  (paint image (active image))
  (save-dds image "edited-p.dds" 0 0))
; PNG pictures of all three, decompiled as PNG
(paint-png "d.png" "edited-d.png")
(paint-png "r.png" "edited-r.png")
(paint-png "p.png" "edited-p.png")
(close-output-port log)
