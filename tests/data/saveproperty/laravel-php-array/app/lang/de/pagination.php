<?php

return array(

	'previous' => '&laquo; Zurück',
	'next'     => 'Weiter &raquo;',

);
