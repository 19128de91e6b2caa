<?php

return [
    'menu.open' => 'Öffnen',
    'title' => 'Titel',
    'menu' => [
        'open' => 'Aufmachen',
    ],
];
