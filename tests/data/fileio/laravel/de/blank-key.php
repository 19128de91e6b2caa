<?php

// Leere Schlüssel
return [
    ' ' => 'Leer',
    'title' => 'Titel',
    'group' => [
        '  ' => 'auch leer',
        'ok' => 'gut',
    ],
];
