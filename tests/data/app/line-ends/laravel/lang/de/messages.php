<?php

return [
    'notice' => "Erste Zeile\r\nZweite Zeile",
    'lone' => "Eins\rZwei",
    'plain' => 'Schlicht',
];
